set(VL_DEPS vl_design vl_settings)
