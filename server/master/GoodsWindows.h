#pragma once

// Gives the menu commands the goods windows: the goods archive, the archive
// queries, the price tags and the goods merge.
void registerGoodsWindows();
