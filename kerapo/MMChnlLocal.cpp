/*
 * Loads the packaged file and then, outside debug mode, the saved copy over it; once either was
 * accepted, later calls return true without reading again.
 */
#include "kerapo/MMChnlLocal.h"

#include "kerapo/FileUtils.h"
#include "kerapo/Preferences.h"

namespace kerapo {

bool MMChnlLocal::genMMChnl() {
    if (isInited()) {
        return true;
    }
    const std::string packaged = FileUtils::getInstance()->getFileData("MMChnl.xml");
    if (!packaged.empty() && initParam(packaged) && getValueForKey("Debug").value_or("") == "1") {
        return true;
    }
    return initParam(Preferences::getInstance()->getValue("MMChnl", std::string()));
}

}  // namespace kerapo
