// Draws the printout's logo: a 463 x 102 two-colour bitmap with a quill and
// the program's name. Usage: qe_make_logo <output.png>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

// Draws on a white RGB canvas with antialiasing, then reduces it to one bit per pixel and saves
// it. The exit code is 2 for wrong usage and 1 when the file cannot be written.
int main(int argc, char** argv)
{
    // A QGuiApplication must exist before fonts can be used for drawText.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qe_make_logo <output.png>\n");
        return 2;
    }
    QImage canvas(463, 102, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);

        // The quill: a curved vane along a slanted shaft.
        QPainterPath vane;
        vane.moveTo(18, 94);
        vane.cubicTo(30, 60, 52, 22, 92, 6);
        vane.cubicTo(84, 30, 70, 58, 30, 86);
        vane.closeSubpath();
        painter.drawPath(vane);
        // A thin white line drawn over the black vane cuts it as the shaft.
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(QPointF(26, 86), QPointF(86, 12));
        painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
        // A round-capped black stroke below the vane forms the shaft's lower end.
        painter.drawLine(QPointF(10, 98), QPointF(26, 84));

        QFont title(QStringLiteral("DejaVu Sans"));
        title.setPixelSize(44);
        title.setBold(true);
        painter.setFont(title);
        painter.setPen(Qt::black);
        painter.drawText(QRect(104, 8, 355, 56), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Quillex Engels"));

        QFont line(QStringLiteral("DejaVu Sans"));
        line.setPixelSize(18);
        painter.setFont(line);
        painter.drawText(QRect(106, 64, 355, 28), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Engelse woordjes oefenen"));
        // The rule under the subtitle spans the same 355-pixel width as both text boxes.
        painter.fillRect(QRect(104, 94, 355, 3), Qt::black);
    }
    // ThresholdDither with MonoOnly turns each pixel plain black or white with no dither pattern,
    // so antialiased edges snap to one colour.
    const QImage logo = canvas.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::MonoOnly);
    // The path is decoded from the local 8-bit encoding in which the command line passed it.
    if (!logo.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
