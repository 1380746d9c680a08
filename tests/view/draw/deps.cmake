set(VL_DEPS vl_drawctx vl_services vl_settings vl_qsdraw vl_gdi vl_qsgen vl_registry vl_mfc)
