/*
 * Defines the logging categories, so that rules such as pizarra.net.debug=false can silence one
 * area without touching the others.
 */
#include "log_categories.h"

Q_LOGGING_CATEGORY(lcApp, "pizarra.app")
Q_LOGGING_CATEGORY(lcSettings, "pizarra.settings")
Q_LOGGING_CATEGORY(lcAccount, "pizarra.account")
Q_LOGGING_CATEGORY(lcFeed, "pizarra.feed")
Q_LOGGING_CATEGORY(lcBoard, "pizarra.board")
Q_LOGGING_CATEGORY(lcNet, "pizarra.net")
Q_LOGGING_CATEGORY(lcStatus, "pizarra.status")
Q_LOGGING_CATEGORY(lcControl, "pizarra.control")
