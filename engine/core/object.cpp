/*
 * Gives each object a life token pointing back at it, cleared again on destruction.
 */
#include "engine/core/object.h"

namespace engine {

namespace {
std::uint64_t g_nextInstanceId = 1;
}

Object::Object() : token_(std::make_shared<LifeToken>()), instanceId_(g_nextInstanceId++) {
    token_->target = this;
}

Object::~Object() {
    token_->target = nullptr;
}

}  // namespace engine
