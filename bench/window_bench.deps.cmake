set(VL_DEPS vl_ui vl_gdi vl_mfc)
