/*
 * Turns an operation value into the matching virtual call, but asks respondsTo first, so an
 * override stays silent until respondsTo names its operation too.
 */
#include "kr/capture/KR_CaptureController.h"

void KR_CaptureController::send(Operation operation) {
  if (!respondsTo(operation)) return;
  switch (operation) {
    case Operation::willStart:
      willStart();
      break;
    case Operation::willCancel:
      willCancel();
      break;
    case Operation::willStop:
      willStop();
      break;
    case Operation::start:
      start();
      break;
    case Operation::cancel:
      cancel();
      break;
    case Operation::stop:
      stop();
      break;
  }
}
