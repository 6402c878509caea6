#pragma once

// What the video under the control bar is doing.
enum class PlayerStatus { none, buffering, playing, error };
