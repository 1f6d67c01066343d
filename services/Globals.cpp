/*
 * Gives the process-wide variables their single definition and the values they hold until other
 * code assigns them; winSize, for one, stays 0 x 0 until KelD::init stores the visible size.
 */
#include "services/Globals.h"

eng::Size blockSize{75.f, 84.f};
bool m_animating = false;
std::string DeveloperUrl;
std::string ThisAppUrl;
eng::Size winSize{0.f, 0.f};
float safeHeader = 0.f;
float safeFooter = 0.f;
float headerBannerMargin = 0.f;
float footerBannerMargin = 0.f;
float safeAdFooter = 0.f;
float detailY_rate = 0.f;
float detailScale = 0.f;
std::string lastPageFlagForHowTo;
bool purgeCach = false;
int STAGE = 0;
int roomID = 0;
int dirID = 0;
int EndingFlag = 0;
int FromKelDFlag = 0;
int B_roomID = 0;
int B_dirID = 0;
int B_sceneID = 0;
std::string cannotPlayReason;
const eng::Color3B GOLD{253, 195, 0};
int itFlag = 0;
int itHint = 0;
