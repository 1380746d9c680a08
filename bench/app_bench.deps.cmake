set(VL_DEPS vl_app vl_view vl_design vl_ui)
