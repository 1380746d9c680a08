set(VL_DEPS vl_vllib vl_qsdraw vl_mfc)
