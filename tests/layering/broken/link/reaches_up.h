// A logic file that breaks every rule the layering check knows; never compiled.
#pragma once

#include "frames.h"
#include "link/frames.h"
#include "pclink/upload.h"
#include "ui/frm_tevo.h"
#include <QString>
#include <QWidget>
#include <QSerialPort>
#include <QtGui/QColor>
#include <QtCore/QByteArray>
#include <QtWidgets>
