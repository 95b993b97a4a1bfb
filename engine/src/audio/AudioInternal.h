#pragma once
// Bookkeeping shared by the audio sources of this module.
namespace engine::detail {

// Buffers made on the open device, deleted before it closes.
void trackAudioBuffer(unsigned buffer);
void untrackAudioBuffer(unsigned buffer);

}  // namespace engine::detail
