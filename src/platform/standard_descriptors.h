// Standard input, output and error that the tool was started without.
#pragma once

namespace tollvane {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no quote list or report is opened on one of them and no console message is
// ever written into a report. Call it before anything else opens a file.
void openClosedStandardDescriptors();

}  // namespace tollvane
