set(VL_DEPS vl_mfc)
