#pragma once

namespace sx
{

// One stretch of the file that settled on a key, by where it starts.
struct KeySegment
{
    float startSeconds = 0.0f;
    int key = -1;
};

// The state the key and tempo tracker publishes after every spectral frame, copied as a whole.
struct TrackerSnapshot
{
    static constexpr int maxSegments = 48;

    int key = -1; // sx::KeyIndex
    float keyStrength = 0.0f;
    float keyConfidence = 0.0f;
    bool keyStable = false;
    int runnerUpKeys[3] = {-1, -1, -1};
    float runnerUpStrengths[3] = {};
    float chroma[12] = {};
    float bpm = 0.0f;
    float analysedSeconds = 0.0f;
    float level = 0.0f;
    float subBassRatio = 0.0f;
    int tonicTriad = -1;
    float chordShares[24] = {};
    bool pitched = false;
    int segmentCount = 0;
    KeySegment segments[maxSegments];
};

} // namespace sx
