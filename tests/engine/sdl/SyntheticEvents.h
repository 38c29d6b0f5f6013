#pragma once
// What a player's mouse, keys and window manager send a window, pushed on SDL's
// queue for the window tests; the window reads them as it reads real input.
#include <SDL.h>
#include <gtest/gtest.h>

namespace test {

inline void PushEvent(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A press or release of `button`, or a move with the left button held, at window
// pixel (x, y).
inline void PushMouse(SDL_Window* window, Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x, e.motion.y = y;
    } else {
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x, e.button.y = y;
    }
    PushEvent(e);
}

inline void PushKey(SDL_Window* window, SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    PushEvent(e);
}

// Text as a keyboard's layout or input method commits it (UTF-8, under 32 bytes).
inline void PushText(SDL_Window* window, const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window);
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    PushEvent(e);
}

// Focus, minimising, resizing...: SDL_WINDOWEVENT_FOCUS_LOST and the like.
inline void PushWindowEvent(SDL_Window* window, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = what;
    PushEvent(e);
}

}  // namespace test
