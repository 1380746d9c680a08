set(VL_DEPS vl_ui vl_mfc)
