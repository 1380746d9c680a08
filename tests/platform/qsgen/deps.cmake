set(VL_DEPS vl_qsgen vl_mfc vl_ui)
