set(VL_DEPS vl_design)
