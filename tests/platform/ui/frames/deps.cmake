set(VL_DEPS vl_ui vl_resources vl_registry vl_gdi vl_mfc)
