set(VL_DEPS vl_controls vl_design vl_ui vl_registry vl_vllib)
