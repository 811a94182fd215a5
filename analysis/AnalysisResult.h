#pragma once

namespace sx
{

// The result of one file analysis. Holders start from these defaults; the analysis never resets them.
struct AnalysisResult
{
    bool ok = false;
    bool analysing = false; // set on a track's copy while its job is queued or running
    float bpm = 0.0f;       // 0 = none
    int key = -1;           // sx::KeyIndex; -1 = none
    float lufsIntegrated = -100.0f;
    float truePeakDb = -100.0f;
    float samplePeakDb = -100.0f;
    double durationSeconds = 0.0;
};

} // namespace sx
