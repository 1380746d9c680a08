set(VL_DEPS vl_storage vl_mfc)
