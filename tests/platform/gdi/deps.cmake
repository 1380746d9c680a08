set(VL_DEPS vl_gdi vl_mfc)
