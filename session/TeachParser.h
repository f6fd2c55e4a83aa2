// TeachParser: reads a lesson script, "config/teach_%u.xml" for level %u, into a TeachProcess.
//
// A script is a UTF-8 XML document whose values are the text of child elements (no attributes):
//     <teach>
//       <type>tool</type>                      optional: "tool" marks a booster lesson
//       <step>                                 one step, played in document order
//         <elem>
//           <classname>selector</classname>    dialog, image, clipping or selector
//           <name>..</name> <x>..</x> <y>..</y> <width>..</width> <height>..</height>
//           <option> .. the kind's values .. </option>
//         </elem>
//       </step>
//     </teach>
// An element of another kind is skipped; a missing number is 0, a missing text empty. The
// whole format, with every option, is in docs/tutorial-format.md.
#pragma once

#include <string>

#include "session/TeachProcess.h"

// ---- The reader -----------------------------------------------------------------------------

class TeachParser {
public:
    // Reads the script at `path` (found through the engine's search paths) and appends its
    // steps to `process`; `isToolLesson` follows its `type`. 0 on success; -1 when the file
    // cannot be found, read or parsed (logged, except a file that is not there), with
    // `process` untouched.
    static int parseFile(const std::string& path, TeachProcess& process);
    // The same from the text of a script; `source` names it in log lines.
    static int parseText(const std::string& xml, TeachProcess& process, const std::string& source = "script");

    // The lesson of a normal level, as the game screen loads it: "config/teach_%u.xml", or for a
    // booster lesson "config/teach_%u_free.xml" instead. 0 with `process` filled; -1 with it
    // empty when the level has no lesson, or its lesson cannot be read or could not be played
    // to its end (logged: the level is then played without it).
    static int loadLessonOfLevel(unsigned level, TeachProcess& process);

    // "config/teach_%u.xml" and "config/teach_%u_free.xml".
    static std::string lessonPath(unsigned level);
    static std::string toolLessonPath(unsigned level);
};
