#pragma once
// Standard input, output and error, as a program started with any of them closed still needs
// them: otherwise the first descriptors it opens (its display connection, a picture's memory)
// become them, and a line meant for standard error lands in a picture.

namespace kov {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null. Call it before anything
// else is opened.
void OpenClosedStandardDescriptors();

} // namespace kov
