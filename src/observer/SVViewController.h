#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "ghost/SVGhost.h"
#include "ghost/SVGhostList.h"
#include "ghost/SVGhostListObserver.h"
#include "kr/capture/KR_CaptureController.h"
#include "kr/capture/KR_CaptureViewController.h"
#include "observer/CIImageView.h"
#include "observer/SVFramePath.h"
#include "observer/SVOrientationHistory.h"
#include "platform/capture/CaptureSampleBufferDelegate.h"
#include "platform/capture/CaptureVideoDataOutput.h"
#include "platform/exec/Timer.h"
#include "platform/sensors/LocationManager.h"
#include "platform/sensors/MotionManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "speech/FliteTTS.h"

class SVInstrumentArt;

// The observer screen: the live camera picture with the ghosts merged into it, the
// instruments around it and the ghost information panel. It drives the ghost population on
// its animation tick, places ghosts from the compass and gravity (SVOrientationHistory), has
// every camera frame composited on the "video" queue (SVFramePath) and shows the result, lets
// the seen ghost speak, and hands pictures to the share screen. The operations are split by
// concern over several source files.
class SVViewController : public KR_CaptureViewController,
                         public SVGhostListObserver,
                         public platform::LocationManagerDelegate,
                         public platform::CaptureSampleBufferDelegate {
 public:
  // The live picture's height on the screen; the console with the EMF bars lies below it.
  static constexpr float kPictureHeight = 427;  // 320 points wide at 3:4

  SVViewController() = default;
  ~SVViewController() override;

  // Life cycle (SVViewController.cpp).
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void prepareForSegue(const platform::StoryboardSegue& segue) override;
  void didReceiveMemoryWarning() override;
  std::string screenName() const override { return "observer"; }
  // The capture controller's notifications do nothing here.
  void start() override {}
  void stop() override {}
  void cancel() override {}

  void animat();
  void manageVie();
  void ghostDied(const std::shared_ptr<SVGhost>& ghost) override;

  // Orientation sensing (SVViewController+Sensing.cpp).
  void didUpdateHeading(double magneticHeading) override;
  void handleGravity(const platform::GravityVector& gravity);
  void manageGhostPosition();

  // Frames (SVViewController+Frames.cpp).
  void startCapture();
  void captureOutput(platform::CaptureOutput& output,
                     const std::shared_ptr<platform::CaptureSampleBuffer>& sampleBuffer,
                     platform::CaptureConnection& connection) override;

  // Instruments (SVViewController+Instruments.cpp).
  void animatEMF(platform::ImageView& bar);
  void animatAiguille();
  void animatFrequency();
  void startEndlessAnimations();

  // Ghost voices (SVViewController+Voice.cpp).
  void manageSound();
  void _manageSound();
  void _manageSound(const std::string& written);

  // Information panel and arrows (SVViewController+Panel.cpp).
  void setGhostInformation(const std::shared_ptr<SVGhost>& ghost);
  void setGhostInformationFreq(const std::shared_ptr<SVGhost>& ghost);
  void hideGhostInformation();
  void applyArrowRule(bool seen, int side);

  // Picture capture (SVViewController+Picture.cpp).
  void takePicture(platform::Control& sender);
  void takePic(platform::Control& sender);
  void pictureTook(const std::shared_ptr<const platform::Image>& image);

  double intensity() const { return intensity_; }
  void setIntensity(double intensity) { intensity_ = intensity; }
  double frequency() const { return frequency_; }
  void setFrequency(double frequency) { frequency_ = frequency; }
  bool takePicture() const { return _takePicture.load(); }
  void setTakePicture(bool value) { _takePicture.store(value); }
  std::shared_ptr<SVGhost> ghostInfo() const { return framePath_.ghostInfo(); }
  const std::shared_ptr<SVGhostList>& ghostList() const { return _ghostList; }
  bool isDisplayed() const { return isDisplay.load(); }

  bool shouldAskForReview = false;

  // Outlets, laid out by the scene (SVViewController+Scene.cpp).
  std::shared_ptr<platform::Button> butSettings;
  std::shared_ptr<platform::Button> butCamera;
  std::shared_ptr<platform::Button> butSpiritism;
  std::shared_ptr<platform::ImageView> imgPreviewCapture;
  std::shared_ptr<platform::ImageView> imgGInfoBG;
  std::shared_ptr<platform::Label> lblGInfo1;
  std::shared_ptr<platform::Label> lblGInfo2;
  std::shared_ptr<platform::Label> lblGInfo3;
  std::shared_ptr<platform::Button> butGInfoCom;
  std::shared_ptr<platform::ImageView> imgRightArrow;
  std::shared_ptr<platform::ImageView> imgLeftArrow;
  std::shared_ptr<platform::Label> lblText;
  std::shared_ptr<platform::ImageView> imgRadar;
  std::shared_ptr<CIImageView> imgView;
  std::shared_ptr<platform::ImageView> imgGhostPoint;
  std::shared_ptr<platform::ImageView> imgAutoAdjust;
  std::shared_ptr<platform::ImageView> imgAiguille;
  std::shared_ptr<platform::ImageView> imgEMF1, imgEMF2, imgEMF3, imgEMF4, imgEMF5, imgEMF6;

 protected:
  void loadScene(platform::View& root) override;

 private:
  // The scene's parts (SVViewController+Scene.cpp).
  void addLivePicture(platform::View& root, const SVInstrumentArt& art);
  void addInstruments(platform::View& root, const SVInstrumentArt& art);
  void addGhostPanel(platform::View& root, const SVInstrumentArt& art);
  void addSpokenWords(platform::View& root);
  void addConsole(platform::View& root, const SVInstrumentArt& art);
  void connectButtons();
  // The EMF bars as one level a screen reader tells (SVViewController+Instruments.cpp).
  void showEMFLevel();

  void announce(const std::string& text);
  std::string localised(const std::string& key) const;

  std::atomic<bool> isDisplay{false};
  std::map<std::string, std::string> localisedDictionary;
  std::shared_ptr<platform::TaskQueue> sampleBufferCallbackQueue;
  std::shared_ptr<platform::CaptureVideoDataOutput> avCaptureVideoDataOutput;
  std::shared_ptr<FliteTTS> fliteEngine;
  std::shared_ptr<platform::Timer> _manageSoundTimer;
  std::shared_ptr<platform::Timer> timer_anim;
  std::shared_ptr<platform::Timer> timer_manageGhostPos;
  std::shared_ptr<SVGhostList> _ghostList;
  SVOrientationHistory orientation_;      // written by the sensors' threads
  SVFramePath framePath_;                 // the camera frames, on "video"
  std::atomic<bool> _takePicture{false};  // set on main, served and cleared by the frame path
  std::shared_ptr<const platform::Image> overlay;
  std::unique_ptr<platform::LocationManager> locationManager;
  std::unique_ptr<platform::MotionManager> motionManager;
  std::shared_ptr<platform::TaskQueue> motionQueue;
  double intensity_ = 1.0;
  double frequency_ = 0.5;
  std::shared_ptr<platform::View> emfMeter_;  // draws nothing: the bars' name and level
};
