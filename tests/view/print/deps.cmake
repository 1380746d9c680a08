set(VL_DEPS vl_view vl_design vl_ui)
