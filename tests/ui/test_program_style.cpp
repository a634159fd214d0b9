// The program's widget style: Fusion, whose menu-bar overflow arrows are read
// from disk only when drawn, so a start reads no image file it does not show.
#include <gtest/gtest.h>

#include <QImage>
#include <QStyle>
#include <QStyleFactory>

#include <fstream>
#include <memory>
#include <string>

#include "ui/shell/program_style.hpp"
#include "ui/support/app_fixture.hpp"

using namespace zorvet;
using zorvet::testing::AppFixture;
using zorvet::testing::ProgramStart;

namespace {

bool ImagePluginLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("/imageformats/") != std::string::npos) return true;
  return false;
}

QImage Drawn(const QIcon& icon, int size) { return icon.pixmap(size, size).toImage(); }

}  // namespace

// A suite of its own (a process of its own): no other test may have read an image.
TEST(StartReadsNoImage, TheFrameAndItsFirstPaintLoadNoImagePlugin) {
  AppFixture f(ProgramStart());
  f.ShowAndPaint();
  EXPECT_FALSE(ImagePluginLoaded());
}

TEST(ProgramStyle, OverflowArrowsDrawAsFusionDrawsThem) {
  zorvet::testing::TestApplication();
  std::unique_ptr<QStyle> program(ui::NewProgramStyle());
  std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  for (QStyle::StandardPixmap which :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
    for (int size : {8, 16, 32}) {
      SCOPED_TRACE(::testing::Message() << "icon " << which << " at " << size << " px");
      const QIcon mine = program->standardIcon(which);
      ASSERT_FALSE(mine.isNull());
      EXPECT_EQ(mine.actualSize(QSize(size, size)), fusion->standardIcon(which).actualSize(QSize(size, size)));
      const QImage drawn = Drawn(mine, size);
      ASSERT_FALSE(drawn.isNull());
      EXPECT_EQ(drawn, Drawn(fusion->standardIcon(which), size));
    }
  }
  // Other icons are Fusion's as they are.
  EXPECT_EQ(Drawn(program->standardIcon(QStyle::SP_MessageBoxWarning), 32),
            Drawn(fusion->standardIcon(QStyle::SP_MessageBoxWarning), 32));
}

TEST(ProgramStyle, AnArrowOutlivesTheStyleThatMadeIt) {
  zorvet::testing::TestApplication();
  std::unique_ptr<QStyle> program(ui::NewProgramStyle());
  const QIcon arrow = program->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  program.reset();  // a theme change replaces the style; menu bars keep their icons
  std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  EXPECT_EQ(Drawn(arrow, 16), Drawn(fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), 16));
}
