set(VL_DEPS vl_qsgen_ui vl_ui vl_gdi vl_mfc)
