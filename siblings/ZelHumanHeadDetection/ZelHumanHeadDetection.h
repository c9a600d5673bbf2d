#pragma once
// ZelHumanHeadDetection: the local face engine. The engine keeps its enrolled faces
// per camera in <engine folder>/FRenroll/cam<camera + 1>/: FaceName.ini ([SETUP]
// db_num, [DATA NAME] Name_1..Name_<db_num>) and one "enroll (<n>).JPG" per entry.
// The operations sit in this table order; there is no virtual destructor
// (ReleaseHumanDetection destroys the object).
#include "windows.h"

class CHumanDetection {
 public:
  virtual bool CreateLM(int nWidth, int nHeight, const char* pszLandmarkModel) = 0;        // 0
  virtual void ReleaseLM() = 0;                                                              // 1
  virtual bool CreateFR(int nCamera, int nReserved1, int nReserved2, const char* pszRecognitionModel,
                        const char* pszEngineFolder, const char* pszGenderModel,
                        const char* pszAgeModel) = 0;                                        // 2
  virtual bool Reserved3() = 0;                                                              // 3
  virtual bool Reserved4() = 0;                                                              // 4
  virtual bool Reserved5() = 0;                                                              // 5
  virtual void ReleaseFR() = 0;                                                              // 6
  // Picture as 24-bit BGR, top row first; the name in a 260-byte buffer.
  virtual bool EnrollFace(const BYTE* pBgr, int nWidth, int nHeight, char* pszName, int nQuality) = 0;  // 7
  virtual int RemoveEnrolledFace(int nCamera, const char* pszEngineFolder, int nEntry) = 0;     // 8

 protected:
  ~CHumanDetection() = default;
};

#ifdef ZELHHD_BUILD
#define ZELHHD_API extern "C" __declspec(dllexport)
#else
#define ZELHHD_API extern "C"
#endif

typedef CHumanDetection* (*PFN_CreateHumanDetection)();
typedef void (*PFN_ReleaseHumanDetection)(CHumanDetection*);

ZELHHD_API CHumanDetection* CreateHumanDetection();
ZELHHD_API void ReleaseHumanDetection(CHumanDetection* pEngine);
