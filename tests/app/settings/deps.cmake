set(VL_DEPS vl_settings vl_registry vl_qsdraw vl_mfc)
