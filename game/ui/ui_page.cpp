#include "game/ui/ui_page.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

void UIPage::Init() { canvas = gameObject().GetComponent<engine::Canvas>(); }
