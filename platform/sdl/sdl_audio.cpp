/*
 * Opens the audio device, loads the clips into one SoundMixer and lets the device pull mixed
 * frames from it through a callback. The constructor goes subsystem, device, clips, callback, and
 * two flags record how far it got; the destructor undoes just those steps in reverse. Without a
 * device, Play does nothing, while the on/off setters still reach the mixer.
 */
#include "platform/sdl/sdl_audio.h"

#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include "platform/console.h"

namespace engine {

namespace {

constexpr float kMusicGain = 0.22f;

// The file as stereo 16-bit frames at the device's rate; empty when it cannot be read.
std::vector<std::int16_t> LoadFrames(const std::filesystem::path& file, Console& console) {
  // SDL_mixer converts to the format of the open device while loading, so the device has to be
  // open before this is called.
  Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
  if (!chunk) {
    console.Error(fmt::format("Sound {}: {}", file.string(), Mix_GetError()));
    return {};
  }
  // alen counts bytes, so this is the number of single samples, left and right counted separately.
  std::vector<std::int16_t> frames(chunk->alen / sizeof(std::int16_t));
  std::memcpy(frames.data(), chunk->abuf, frames.size() * sizeof(std::int16_t));
  Mix_FreeChunk(chunk);
  return frames;
}

void MixInto(void* mixer, Uint8* stream, int bytes) {
  // A stereo frame takes 4 bytes, so a 4096-byte request asks for 1024 frames.
  static_cast<SoundMixer*>(mixer)->Render(reinterpret_cast<std::int16_t*>(stream),
                                          static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t)));
}

}  // namespace

SdlAudioPlayer::SdlAudioPlayer(const std::filesystem::path& soundDir, std::uint32_t seed, Console& console)
    : _mixer(seed) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    console.Log(std::string("Sound off: ") + SDL_GetError());
    return;
  }
  _ownsSubsystem = true;
  // No format changes allowed: SDL converts, and the mix is always 16-bit stereo at kRate.
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    console.Log(std::string("Sound off: ") + Mix_GetError());
    return;
  }
  _open = true;
  for (std::size_t i = 0; i < kSoundCount; ++i) {
    const auto sound = static_cast<Sound>(i);
    _mixer.SetClip(sound, LoadFrames(soundDir / (std::string(SoundName(sound)) + ".wav"), console),
                   DefaultRules(sound));
  }
  _mixer.SetMusic(LoadFrames(soundDir / (std::string(kMusicName) + ".wav"), console), kMusicGain);
  // Hooked last because SDL calls MixInto from its audio thread, which may start reading the clips
  // at once.
  Mix_HookMusic(&MixInto, &_mixer);
}

SdlAudioPlayer::~SdlAudioPlayer() {
  if (_open) {
    // The hook holds a raw pointer to _mixer, so it is removed before the device closes and the
    // member is destroyed.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
  }
  if (_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioPlayer::Play(Sound sound) {
  if (_open) _mixer.Play(sound);
}
void SdlAudioPlayer::SetSoundOn(bool on) { _mixer.SetSoundOn(on); }
void SdlAudioPlayer::SetMusicOn(bool on) { _mixer.SetMusicOn(on); }
void SdlAudioPlayer::SetMusicWanted(bool wanted) { _mixer.SetMusicWanted(wanted); }

}  // namespace engine
