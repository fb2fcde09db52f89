// How one kind of opponent walks and thinks; authored per opponent template.
#pragma once

struct AISettings {
    int senceDepth = 0;          // kept with the authored data; nothing reads it
    float speed = 4.0f;          // walking speed, world units per second
    float thinkingDelay = 0.3f;  // seconds of game time between choosing a route and walking it
};
