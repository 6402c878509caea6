#pragma once

#include <QString>

// Short media files made with ffmpeg for the player tests and benchmarks. Each file is made once
// per process, in a temporary folder removed when the process ends. An empty path means ffmpeg
// failed (the caller should fail the test, not skip it).
namespace MediaFixtures {

// 60 s, 160x120 at 25 fps, H.264 + two AAC tracks ("eng", "fra") + two subtitle tracks
// ("eng", "fra"). Keyframe every second.
QString multiTrackMkv();
// The same streams in MP4 (subtitles as mov_text).
QString multiTrackMp4();
// 60 s MPEG-TS, H.264 + AAC, keyframe every second (the shape of a live channel).
QString mpegTs();
// A VOD HLS rendition of mpegTs(): folder holding "index.m3u8" and 2 s segments "segNNN.ts".
QString hlsFolder();
// A long MP4 of the given length in seconds: a tiny picture at 2 fps with a keyframe every 10 s,
// no audio (a 100-minute movie for resume tests, made in a few seconds).
QString longClip(int seconds);
// Random bytes named like an MP4.
QString corruptFile();

// The folder all fixtures are written to.
QString folder();

} // namespace MediaFixtures
