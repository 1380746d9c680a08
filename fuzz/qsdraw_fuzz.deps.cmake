set(VL_DEPS vl_qsdraw vl_gdi vl_qsgen vl_mfc)
