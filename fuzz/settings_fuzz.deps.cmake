set(VL_DEPS vl_registry vl_mfc)
