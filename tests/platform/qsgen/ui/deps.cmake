set(VL_DEPS vl_qsgen_ui vl_ui vl_resources vl_registry vl_qsgen vl_gdi vl_mfc)
