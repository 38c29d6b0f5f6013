#pragma once
// Where the window's sound goes. The window calls it once after every frame so it
// can follow the engine's audio sources; the SDL2_mixer output plugs in here.
namespace kh {

class Engine;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void AfterFrame(Engine& engine) = 0;
    virtual void Pause(bool paused) = 0;
};

}  // namespace kh
