// TextBMFont: a widget that shows a bitmap-font label; its size follows the text.
//
//   auto* score = ui::Helper::seekWidgetByName<ui::TextBMFont>(root, "BitmapLabel_score");
//   score->setString("1200");
#pragma once

#include "engine/Label.h"
#include "engine/UIWidget.h"

namespace engine::ui {

class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fnt_; }
    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    // Older names of the same.
    void setText(const std::string& text) { setString(text); }
    const std::string& getStringValue() const { return getString(); }
    int getStringLength() const { return label_->getStringLength(); }
    // The label (empty until a font is set).
    Label* getVirtualRenderer() const { return label_; }

protected:
    void onSizeChanged() override;

private:
    void fit();
    std::string fnt_;
    Label* label_ = nullptr;  // child
};

}  // namespace engine::ui
