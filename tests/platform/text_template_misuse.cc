// Prints that must not compile, one for each value of MISUSE; with MISUSE 0
// the file holds a correct print, which must compile, so that the failures
// of the others come from the templates and not from the file.
#include <string_view>

#include "platform/text_writer.h"

void printMisused(tollvane::TextWriter& writer) {
#if MISUSE == 0
  writer.print<"%8u (%3u) %-21s %05d %s%%\n">(1u, 2u, "name", -3, std::string_view("view"));
#elif MISUSE == 1
  writer.print<"%u of %u">(1u);
#elif MISUSE == 2
  writer.print<"%u">(1u, 2u);
#elif MISUSE == 3
  writer.print<"%u">(1);
#elif MISUSE == 4
  writer.print<"%s">(1u);
#elif MISUSE == 5
  writer.print<"%.3lf">(2.5);
#elif MISUSE == 6
  writer.print<"%x">(1u);
#elif MISUSE == 7
  writer.print<"%05s">("name");
#elif MISUSE == 8
  writer.print<"%256u">(1u);
#endif
}
