#include "game/store/product_setting.h"

void ProductSetting::ApplyProduct(StoreProduct* /*product*/) {}
