// AppDelegate: the game's start-up and its life as an application: what runs once before the
// first frame, what happens when the game leaves the screen and comes back, and how it quits.
//
// The start-up, in order: a view when there is none, 60 frames a second, the 640 by 1136
// design with the exact fit, the resource archives "001.zpk" and "002.zpk", the services
// (whatever of them the game has), the tables, the level loader with every level read, the
// sound player, the player's profile and level list, the screens' routes, the main-thread
// queue, and the home screen as the first scene.
//
//   AppDelegate app;                          // the language from the environment
//   engine::Director::getInstance()->setApplicationDelegate(&app);
//   app.applicationDidFinishLaunching();      // or: runWithScene(app.startUp())
#pragma once

#include "engine/Director.h"

class MainLayer;

class AppDelegate : public engine::ApplicationDelegate {
public:
    // The language index from the environment: 1 when LANGUAGE, LC_ALL, LC_MESSAGES or LANG
    // (the first one set) names Chinese ("zh..."), else 0.
    static int languageFromEnvironment();
    // The language a run plays in: `asked` when it is 0 or 1 (a command line's), else the one
    // the player chose in the settings, else `fallback`.
    static int chooseLanguage(int asked, int fallback);

    // `languageIndex` 0 or 1 (1 Chinese); -1 takes the player's choice in the settings, else
    // the environment's (decided at the start-up, once the player's store is known). With
    // `ownServices` the start-up starts the services layer over the installed phone side; the
    // simulator starts them itself over its scripted one and passes false.
    explicit AppDelegate(int languageIndex = -1, bool ownServices = true);
    // Ends the services it started.
    ~AppDelegate() override;

    // Runs the start-up and makes the home screen the running scene. True.
    bool applicationDidFinishLaunching() override;
    // The start-up without running the scene: the home screen's scene, autoreleased.
    engine::Scene* startUp();
    // The same, the home screen itself (the simulator wraps it).
    MainLayer* startUpScreen();
    // The start-up alone, for a front end that opens a level directly (once; later calls do
    // nothing).
    void startUpGame();
    // Registers the screens the game screen and the maps go to (the level map, the challenge
    // map, the home screen) and the meta screens the game screen opens.
    static void registerRoutes();

    // Leaving the screen: music paused, effects stopped, the player's data saved. Coming back:
    // music and effects resume. The director pauses and resumes the frames itself.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Saves the profile and the level list in one write. False when the disk refused it.
    static bool savePlayer();
    // Saves the player and ends the main loop (the window's close button, the exit
    // confirmation).
    static void quit();

    // The language of the run (-1 before the start-up when none was asked for).
    int getLanguageIndex() const { return languageIndex_; }

private:
    void startServices();

    int languageIndex_ = 0;
    bool ownServices_ = true;
    bool servicesStarted_ = false;
    bool started_ = false;
};

// The Java side's way to end the game: MainLayer::endGame when a screen exists, else nothing.
extern "C" void Java_tz_gc_sugarbee_OffersCall_nativeEndGame(void* env, void* javaClass);
