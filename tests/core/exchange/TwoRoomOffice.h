#pragma once

namespace ombrelta::testing {

// A small office as a designer's model exports it, written by hand, in feet: two conditioned
// rooms side by side on grade, 10 ft high, under one zone in Atlanta.
//
//   y=20  +----- N wall, door -----+---- N wall, window ---+
//         |                        |                        |
//   W wall|  Open Office  30 x 20  |  Private Office 15x20  | E wall,
//  window |  6 people, skylight    |  2 people (150 ft² ea) | window, shade
//         |                        |                        |
//   y=0   +-- S wall, 2 windows ---+-- S wall, 1 window ----+
//        x=0   (shades above)     x=30   (shade above)     x=45
//
// The shades lie 1 ft above a window head and project 3 ft from the wall. Every construction
// and window type gives its U-value; the people give their heat as seated office workers do.
inline const char* const kTwoRoomOffice = R"(<?xml version="1.0" encoding="UTF-8"?>
<gbXML xmlns="http://www.gbxml.org/schema" version="6.01" lengthUnit="Feet" areaUnit="SquareFeet" volumeUnit="CubicFeet" temperatureUnit="F" useSIUnitsForResults="false">
<Campus id="campus">
  <Location>
    <Name>Atlanta, GA</Name>
    <Latitude>33.64</Latitude>
    <Longitude>-84.43</Longitude>
  </Location>
  <Building id="building" buildingType="Office">
    <Area>900</Area>
    <Space id="sp-open" conditionType="HeatedAndCooled" zoneIdRef="zone-offices">
      <Name>Open Office</Name>
      <Area>600</Area>
      <Volume>6000</Volume>
      <PeopleNumber unit="NumberOfPeople">6</PeopleNumber>
      <PeopleHeatGain unit="WattPerPerson" heatGainType="Total">115</PeopleHeatGain>
      <PeopleHeatGain unit="WattPerPerson" heatGainType="Sensible">70</PeopleHeatGain>
      <PeopleHeatGain unit="WattPerPerson" heatGainType="Latent">45</PeopleHeatGain>
      <LightPowerPerArea unit="WattPerSquareFoot">0.9</LightPowerPerArea>
      <EquipPowerPerArea unit="WattPerSquareFoot">1</EquipPowerPerArea>
    </Space>
    <Space id="sp-private" conditionType="HeatedAndCooled" zoneIdRef="zone-offices">
      <Name>Private Office</Name>
      <Area>300</Area>
      <Volume>3000</Volume>
      <PeopleNumber unit="SquareFtPerPerson">150</PeopleNumber>
      <PeopleHeatGain unit="BtuPerHourPerson" heatGainType="Sensible">240</PeopleHeatGain>
      <PeopleHeatGain unit="BtuPerHourPerson" heatGainType="Latent">160</PeopleHeatGain>
      <LightPowerPerArea unit="WattPerSquareFoot">0.9</LightPowerPerArea>
      <EquipPowerPerArea unit="WattPerSquareFoot">1</EquipPowerPerArea>
    </Space>
  </Building>

  <Surface id="open-s" surfaceType="ExteriorWall" constructionIdRef="c-wall">
    <Name>Open Office S Wall</Name>
    <AdjacentSpaceId spaceIdRef="sp-open"/>
    <PlanarGeometry><PolyLoop>
      <CartesianPoint><Coordinate>0</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>0</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>0</Coordinate><Coordinate>0</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
    </PolyLoop></PlanarGeometry>
    <Opening id="open-s-win1" openingType="FixedWindow" windowTypeIdRef="wt-window">
      <Name>Open Office S Window 1</Name>
      <PlanarGeometry><PolyLoop>
        <CartesianPoint><Coordinate>3</Coordinate><Coordinate>0</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>11</Coordinate><Coordinate>0</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>11</Coordinate><Coordinate>0</Coordinate><Coordinate>8</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>3</Coordinate><Coordinate>0</Coordinate><Coordinate>8</Coordinate></CartesianPoint>
      </PolyLoop></PlanarGeometry>
    </Opening>
    <Opening id="open-s-win2" openingType="OperableWindow" windowTypeIdRef="wt-window">
      <Name>Open Office S Window 2</Name>
      <PlanarGeometry><PolyLoop>
        <CartesianPoint><Coordinate>19</Coordinate><Coordinate>0</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>27</Coordinate><Coordinate>0</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>27</Coordinate><Coordinate>0</Coordinate><Coordinate>8</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>19</Coordinate><Coordinate>0</Coordinate><Coordinate>8</Coordinate></CartesianPoint>
      </PolyLoop></PlanarGeometry>
    </Opening>
  </Surface>
  <Surface id="open-s-shade1" surfaceType="Shade">
    <Name>Open Office S Overhang 1</Name>
    <PlanarGeometry><PolyLoop>
      <CartesianPoint><Coordinate>2</Coordinate><Coordinate>0</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>2</Coordinate><Coordinate>-3</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>12</Coordinate><Coordinate>-3</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>12</Coordinate><Coordinate>0</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
    </PolyLoop></PlanarGeometry>
  </Surface>
  <Surface id="open-s-shade2" surfaceType="Shade">
    <Name>Open Office S Overhang 2</Name>
    <PlanarGeometry><PolyLoop>
      <CartesianPoint><Coordinate>18</Coordinate><Coordinate>0</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>18</Coordinate><Coordinate>-3</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>28</Coordinate><Coordinate>-3</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>28</Coordinate><Coordinate>0</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
    </PolyLoop></PlanarGeometry>
  </Surface>

  <Surface id="open-w" surfaceType="ExteriorWall" constructionIdRef="c-wall">
    <Name>Open Office W Wall</Name>
    <AdjacentSpaceId spaceIdRef="sp-open"/>
    <PlanarGeometry><PolyLoop>
      <CartesianPoint><Coordinate>0</Coordinate><Coordinate>20</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>0</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>0</Coordinate><Coordinate>0</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>0</Coordinate><Coordinate>20</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
    </PolyLoop></PlanarGeometry>
    <Opening id="open-w-win" openingType="FixedWindow" windowTypeIdRef="wt-window">
      <Name>Open Office W Window</Name>
      <PlanarGeometry><PolyLoop>
        <CartesianPoint><Coordinate>0</Coordinate><Coordinate>14</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>0</Coordinate><Coordinate>6</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>0</Coordinate><Coordinate>6</Coordinate><Coordinate>8</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>0</Coordinate><Coordinate>14</Coordinate><Coordinate>8</Coordinate></CartesianPoint>
      </PolyLoop></PlanarGeometry>
    </Opening>
  </Surface>

  <Surface id="open-n" surfaceType="ExteriorWall" constructionIdRef="c-wall">
    <Name>Open Office N Wall</Name>
    <AdjacentSpaceId spaceIdRef="sp-open"/>
    <PlanarGeometry><PolyLoop>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>20</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>0</Coordinate><Coordinate>20</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>0</Coordinate><Coordinate>20</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>20</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
    </PolyLoop></PlanarGeometry>
    <Opening id="entry" openingType="NonSlidingDoor" constructionIdRef="c-door">
      <Name>Entry Door</Name>
      <PlanarGeometry><PolyLoop>
        <CartesianPoint><Coordinate>15</Coordinate><Coordinate>20</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>12</Coordinate><Coordinate>20</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>12</Coordinate><Coordinate>20</Coordinate><Coordinate>7</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>15</Coordinate><Coordinate>20</Coordinate><Coordinate>7</Coordinate></CartesianPoint>
      </PolyLoop></PlanarGeometry>
    </Opening>
  </Surface>

  <Surface id="open-roof" surfaceType="Roof" constructionIdRef="c-roof">
    <Name>Open Office Roof</Name>
    <AdjacentSpaceId spaceIdRef="sp-open"/>
    <PlanarGeometry><PolyLoop>
      <CartesianPoint><Coordinate>0</Coordinate><Coordinate>0</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>0</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>20</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>0</Coordinate><Coordinate>20</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
    </PolyLoop></PlanarGeometry>
    <Opening id="open-sky" openingType="FixedSkylight" windowTypeIdRef="wt-skylight">
      <Name>Open Office Skylight</Name>
      <PlanarGeometry><PolyLoop>
        <CartesianPoint><Coordinate>13</Coordinate><Coordinate>8</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>17</Coordinate><Coordinate>8</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>17</Coordinate><Coordinate>12</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>13</Coordinate><Coordinate>12</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
      </PolyLoop></PlanarGeometry>
    </Opening>
  </Surface>

  <Surface id="open-slab" surfaceType="SlabOnGrade" constructionIdRef="c-slab">
    <Name>Open Office Slab</Name>
    <AdjacentSpaceId spaceIdRef="sp-open"/>
    <PlanarGeometry><PolyLoop>
      <CartesianPoint><Coordinate>0</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>0</Coordinate><Coordinate>20</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>20</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
    </PolyLoop></PlanarGeometry>
  </Surface>

  <Surface id="partition" surfaceType="InteriorWall" constructionIdRef="c-partition">
    <Name>Office Partition</Name>
    <AdjacentSpaceId spaceIdRef="sp-open"/>
    <AdjacentSpaceId spaceIdRef="sp-private"/>
    <PlanarGeometry><PolyLoop>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>20</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>20</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>0</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
    </PolyLoop></PlanarGeometry>
  </Surface>

  <Surface id="private-s" surfaceType="ExteriorWall" constructionIdRef="c-wall">
    <Name>Private Office S Wall</Name>
    <AdjacentSpaceId spaceIdRef="sp-private"/>
    <PlanarGeometry><PolyLoop>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>45</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>45</Coordinate><Coordinate>0</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>0</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
    </PolyLoop></PlanarGeometry>
    <Opening id="private-s-win" openingType="FixedWindow" windowTypeIdRef="wt-window">
      <Name>Private Office S Window</Name>
      <PlanarGeometry><PolyLoop>
        <CartesianPoint><Coordinate>33.5</Coordinate><Coordinate>0</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>41.5</Coordinate><Coordinate>0</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>41.5</Coordinate><Coordinate>0</Coordinate><Coordinate>8</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>33.5</Coordinate><Coordinate>0</Coordinate><Coordinate>8</Coordinate></CartesianPoint>
      </PolyLoop></PlanarGeometry>
    </Opening>
  </Surface>
  <Surface id="private-s-shade" surfaceType="Shade">
    <Name>Private Office S Overhang</Name>
    <PlanarGeometry><PolyLoop>
      <CartesianPoint><Coordinate>32.5</Coordinate><Coordinate>0</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>32.5</Coordinate><Coordinate>-3</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>42.5</Coordinate><Coordinate>-3</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>42.5</Coordinate><Coordinate>0</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
    </PolyLoop></PlanarGeometry>
  </Surface>

  <Surface id="private-e" surfaceType="ExteriorWall" constructionIdRef="c-wall">
    <Name>Private Office E Wall</Name>
    <AdjacentSpaceId spaceIdRef="sp-private"/>
    <PlanarGeometry><PolyLoop>
      <CartesianPoint><Coordinate>45</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>45</Coordinate><Coordinate>20</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>45</Coordinate><Coordinate>20</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>45</Coordinate><Coordinate>0</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
    </PolyLoop></PlanarGeometry>
    <Opening id="private-e-win" openingType="OperableWindow" windowTypeIdRef="wt-window">
      <Name>Private Office E Window</Name>
      <PlanarGeometry><PolyLoop>
        <CartesianPoint><Coordinate>45</Coordinate><Coordinate>7</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>45</Coordinate><Coordinate>13</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>45</Coordinate><Coordinate>13</Coordinate><Coordinate>8</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>45</Coordinate><Coordinate>7</Coordinate><Coordinate>8</Coordinate></CartesianPoint>
      </PolyLoop></PlanarGeometry>
    </Opening>
  </Surface>
  <Surface id="private-e-shade" surfaceType="Shade">
    <Name>Private Office E Overhang</Name>
    <PlanarGeometry><PolyLoop>
      <CartesianPoint><Coordinate>45</Coordinate><Coordinate>6</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>48</Coordinate><Coordinate>6</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>48</Coordinate><Coordinate>14</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>45</Coordinate><Coordinate>14</Coordinate><Coordinate>9</Coordinate></CartesianPoint>
    </PolyLoop></PlanarGeometry>
  </Surface>

  <Surface id="private-n" surfaceType="ExteriorWall" constructionIdRef="c-wall">
    <Name>Private Office N Wall</Name>
    <AdjacentSpaceId spaceIdRef="sp-private"/>
    <PlanarGeometry><PolyLoop>
      <CartesianPoint><Coordinate>45</Coordinate><Coordinate>20</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>20</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>20</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>45</Coordinate><Coordinate>20</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
    </PolyLoop></PlanarGeometry>
    <Opening id="private-n-win" openingType="FixedWindow" windowTypeIdRef="wt-window">
      <Name>Private Office N Window</Name>
      <PlanarGeometry><PolyLoop>
        <CartesianPoint><Coordinate>41</Coordinate><Coordinate>20</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>35</Coordinate><Coordinate>20</Coordinate><Coordinate>3</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>35</Coordinate><Coordinate>20</Coordinate><Coordinate>8</Coordinate></CartesianPoint>
        <CartesianPoint><Coordinate>41</Coordinate><Coordinate>20</Coordinate><Coordinate>8</Coordinate></CartesianPoint>
      </PolyLoop></PlanarGeometry>
    </Opening>
  </Surface>

  <Surface id="private-roof" surfaceType="Roof" constructionIdRef="c-roof">
    <Name>Private Office Roof</Name>
    <AdjacentSpaceId spaceIdRef="sp-private"/>
    <PlanarGeometry><PolyLoop>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>0</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>45</Coordinate><Coordinate>0</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>45</Coordinate><Coordinate>20</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>20</Coordinate><Coordinate>10</Coordinate></CartesianPoint>
    </PolyLoop></PlanarGeometry>
  </Surface>

  <Surface id="private-slab" surfaceType="SlabOnGrade" constructionIdRef="c-slab">
    <Name>Private Office Slab</Name>
    <AdjacentSpaceId spaceIdRef="sp-private"/>
    <PlanarGeometry><PolyLoop>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>30</Coordinate><Coordinate>20</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>45</Coordinate><Coordinate>20</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
      <CartesianPoint><Coordinate>45</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
    </PolyLoop></PlanarGeometry>
  </Surface>
</Campus>

<Construction id="c-wall"><U-value unit="BtuPerHourSquareFtF">0.064</U-value><Name>Steel stud wall, R-13 + R-7.5 ci</Name></Construction>
<Construction id="c-partition"><U-value unit="BtuPerHourSquareFtF">0.3</U-value><Name>Gypsum partition</Name></Construction>
<Construction id="c-roof"><U-value unit="BtuPerHourSquareFtF">0.032</U-value><Name>Roof deck, R-30 ci</Name></Construction>
<Construction id="c-slab"><U-value unit="WPerSquareMeterK">0.73</U-value><Name>Slab on grade, 4 in.</Name></Construction>
<Construction id="c-door"><U-value unit="BtuPerHourSquareFtF">0.13</U-value><Name>Insulated steel door</Name></Construction>
<WindowType id="wt-window"><U-value unit="WPerSquareMeterK">2.27</U-value><Name>Double glazing, thermally broken frame</Name></WindowType>
<WindowType id="wt-skylight"><U-value unit="BtuPerHourSquareFtF">0.55</U-value><Name>Skylight, double glazed</Name></WindowType>
<Zone id="zone-offices"><Name>Offices</Name></Zone>
</gbXML>
)";

}  // namespace ombrelta::testing
