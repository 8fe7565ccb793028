// The city's hand-placed landmarks with their named collision boxes, the school yard floor, the
// stadium floodlights, and the fly-through gates and place labels. The Ferris wheel itself is world/ferris.
#pragma once

//
// landmarks.cpp
//
void buildLandmarks();       // every landmark, the Ferris wheel among them
void buildGatesAndLabels();  // the market, bazaar and wheel gates and every place label
