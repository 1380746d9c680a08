set(VL_DEPS vl_resources vl_mfc)
