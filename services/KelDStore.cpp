#include "services/KelD.h"

#include "engine/platform/Store.h"

bool KelD::Yes(const std::string& name) { return eng::Store::shared().getInt(name) == 1; }

bool KelD::No(const std::string& name) { return eng::Store::shared().getInt(name) == 0; }

void KelD::setIt(const std::string& name, int value) { eng::Store::shared().setInt(name, value); }

int KelD::itKey(const std::string& name) { return eng::Store::shared().getInt(name); }

void KelD::setStr(const std::string& name, const std::string& value) { eng::Store::shared().setText(name, value); }

std::string KelD::strKey(const std::string& name) { return eng::Store::shared().getText(name); }

void KelD::deleteValue(const std::string& name) { eng::Store::shared().remove(name); }
