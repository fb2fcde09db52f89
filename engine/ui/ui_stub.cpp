// Keeps engine_ui a real library while the canvas lands piece by piece.
namespace engine::ui_detail {
int ui_library_anchor = 0;
}
