#!/usr/bin/python3
"""Renders a DXF drawing to PNG with ezdxf's drawing add-on and matplotlib.

usage: render_dxf.py IN.dxf OUT.png [WIDTH_INCHES]

The pictures of the frames in the README and the user guide are made with it:
a reader we did not write shows what CAD programs will show.
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
from matplotlib import font_manager

import ezdxf
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend

from ezdxf.addons.drawing.properties import LayoutProperties
from ezdxf.tools.fonts import FontFace

doc = ezdxf.readfile(sys.argv[1])
width = float(sys.argv[3]) if len(sys.argv) > 3 else 10
msp = doc.modelspace()
fig = plt.figure(figsize=(width, width))
ax = fig.add_axes([0, 0, 1, 1])
ctx = RenderContext(doc)
# The drawing's text style names the AutoCAD fonts txt and gbcbig.shx, which
# matplotlib has not got: the picture uses a Song face (fonts-arphic-uming)
# for the Chinese texts instead.
for face in font_manager.fontManager.ttflist:
    if face.name in ("AR PL UMing CN", "Noto Sans CJK SC"):
        for key in list(ctx.fonts):
            ctx.fonts[key] = FontFace(ttf=face.fname, family=face.name)
        break
# Black lines on white paper, as the sheet is printed.
props = LayoutProperties.from_layout(msp)
props.set_colors("#ffffff")
Frontend(ctx, MatplotlibBackend(ax)).draw_layout(msp, finalize=True, layout_properties=props)
fig.savefig(sys.argv[2], dpi=200, facecolor="white")
