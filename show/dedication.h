// The dedication stage: one line of text slides in from the right along the
// bottom of the picture, a column a frame in time with the vertical retrace,
// then its characters leave at the left edge one by one, over and over until a
// key is pressed. The key is read before returning.
#pragma once

void scrolldedication();

// The dedication, as it scrolls.
extern const char dedication[];
