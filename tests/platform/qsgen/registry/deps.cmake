set(VL_DEPS vl_qsgen vl_registry vl_mfc)
