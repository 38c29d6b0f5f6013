#pragma once
// The small room of tests/fixtures/room after its set-ups, its opening sounds
// taken, and where its two sliding panels stand.
#include "game/audio/AudioManager.h"
#include "game/state/FlagManager.h"
#include "tests/support/Game.h"

struct Room : test::Game {
    explicit Room(const char* scene = "room") : Game("room", scene) {
        if (!Loaded()) return;
        Frame();  // set-ups
        Sounds();
    }
    float RoomX() { return Obj("Room/PanelRooms").LocalPosition().x; }
    float ItemsX() { return Obj("Room/PanelItems").LocalPosition().x; }
};

// Where the rooms panel stands to show view 1..4.
inline float ViewX(int view) { return -2500.0f * static_cast<float>(view - 1); }
