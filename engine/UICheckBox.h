// CheckBox: a tick box: a background picture with a cross picture over it while selected.
// A click toggles the selection and then calls the check-box listener; setSelected changes it
// without calling anything. Disabled, it shows the disabled pictures (or grey ones).
//
//   voice->setSelected(profile.getMusicEnabled());
//   voice->addEventListener([](Ref*, ui::CheckBoxEventType t) { ... });
#pragma once

#include "engine/UIPicture.h"
#include "engine/UIWidget.h"

namespace engine::ui {

enum class CheckBoxEventType { SELECTED, UNSELECTED };

class CheckBox : public Widget {
public:
    using EventCallback = std::function<void(Ref* sender, CheckBoxEventType type)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                      const std::string& backgroundDisabled, const std::string& crossDisabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Older names of the same.
    void setSelectedState(bool selected) { setSelected(selected); }
    bool getSelectedState() const { return selected_; }
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }
    // A check box toggles when pressed, with or without a listener.
    bool isPressable() const override { return true; }

    Picture* getBackGroundRenderer() const { return background_; }
    Picture* getFrontCrossRenderer() const { return cross_; }

protected:
    void releaseUpEvent() override;
    void onSizeChanged() override;
    void updateLook() override;

private:
    Picture* background_ = nullptr;  // children
    Picture* backgroundSelected_ = nullptr;
    Picture* backgroundDisabled_ = nullptr;
    Picture* cross_ = nullptr;
    Picture* crossDisabled_ = nullptr;
    bool selected_ = false;
    EventCallback eventCallback_;
};

}  // namespace engine::ui
