set(VL_DEPS vl_ui vl_gdi vl_registry vl_mfc)
