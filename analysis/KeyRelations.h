#pragma once

namespace sx
{

// Zero mean and unit Euclidean norm, in place.
void normaliseProfile (double profile[12]);

// The relative key: C major (0) <-> A minor (21).
int relativeKey (int key);

} // namespace sx
